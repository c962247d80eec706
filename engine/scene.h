// Scene objects and the components the engine gives them. Plain data: the game changes the
// fields, the renderer and the headless driver read them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

// Compared whole by the renderer, which draws a picture again only when what it is drawn from
// changed: a field added to any of these is compared with the rest.
struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};

// Image colours are RGBA floats 0..1, as the engine reports them.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// Normalised screen rectangle (0..1), origin bottom-left.
struct Rect {
  float x = 0, y = 0, width = 1, height = 1;
  bool operator==(const Rect&) const = default;
};

struct Button {
  bool interactable = true;
  std::string operation;    // name of the bound operation, for tools and the driver's @Name
  std::u16string argument;  // text passed with the press, where the operation takes one
  std::function<void(const std::u16string&)> onClick;
};

struct Image {
  Color color;
};

struct Label {
  std::u16string text;
};

struct TextMesh {
  std::u16string text;
};

struct Sprite {
  bool flipY = false;
};

struct Camera {
  Rect viewport;
};

class Clock;

// "Is playing" follows the clip's length on the engine's clock, with or without a device,
// because the game's rules (slot easing, warning restarts) depend on it.
class Sound {
 public:
  Sound(const Clock* clock, float clipLength, bool loop = false)
      : clock_(clock), clipLength_(clipLength), loop_(loop) {}
  void Play();
  void Stop();
  bool IsPlaying() const;
  float volume = 1.0f;
  float ClipLength() const { return clipLength_; }
  bool Loops() const { return loop_; }
  // Counts plays so the audio back end can start a voice for each new one.
  uint32_t PlayCount() const { return playCount_; }
  std::string clipName;

 private:
  const Clock* clock_;
  float clipLength_;
  bool loop_;
  bool playing_ = false;
  double startedAt_ = 0;
  uint32_t playCount_ = 0;
};

// How the renderer draws an object. The game never reads it.
struct Look {
  enum class Shape { None, Rect, RoundRect, Circle, Hexagon, Polygon, Needle };
  Shape shape = Shape::None;
  float width = 0, height = 0;  // in scene units, before the object's scale
  float radius = 0;             // corner radius, or circle radius
  Color fill{1, 1, 1, 1};
  Color stroke{0, 0, 0, 0};
  float strokeWidth = 0;
  bool useImageColor = false;                   // multiply fill by the Image colour
  std::vector<std::pair<float, float>> points;  // for Polygon, in local units
  // Text of the object's Label/TextMesh.
  float fontSize = 24;
  Color textColor{1, 1, 1, 1};
  enum class Align { Left, Center, Right } align = Align::Center;
  float textWidth = 0;  // wrap width; 0 = no wrap
  bool bold = false;
  bool clipChildren = false;
  float pivotY = 0.5f;  // 0.5 = centre; 1 = the object's position is its top edge
  int order = 0;        // draw order among siblings
  // A background pattern: the shape repeated on a grid of this pitch (local units) over the
  // whole area drawn, every other row shifted by half a pitch when staggered (a honeycomb).
  float tileX = 0, tileY = 0;
  bool tileStagger = false;
  // Drawn past the scene's frame as well, over the whole window, so the bands beside a 9:16
  // picture show the scene's own background. Read on children of a camera.
  bool fillsWindow = false;
  // A shape that dims what lies under a panel: past the frame it is drawn over the whole
  // window too, so a landscape window has no bright bands beside a dark middle.
  bool dimsWindow = false;
  // A button's tap area when it is larger than the shape drawn (local units, centred): a small
  // round button still takes a finger's tap, and a row of cells takes taps in its gaps.
  float hitWidth = 0, hitHeight = 0;
  // A text that must shrink to fit its box never gets smaller than this (local units).
  float minFontSize = 17;
  bool operator==(const Look&) const = default;
};

class GameObject {
 public:
  explicit GameObject(std::string name, GameObject* parent = nullptr)
      : name(std::move(name)), parent_(parent) {}
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  float rotationZ = 0;  // degrees
  bool dontDestroyOnLoad = false;

  bool ActiveSelf() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  bool ActiveInHierarchy() const;

  GameObject* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
  GameObject& AddChild(std::string childName);
  // Rises whenever any object anywhere gains or loses a child: what was found by walking a
  // scene stays found until it moves. Objects get their components as they are made, before
  // anything walks them.
  static uint64_t TreeVersion();
  // Direct child by name, or a path "a/b/c" below this object.
  GameObject* Find(std::string_view path) const;
  // Depth-first search of the whole subtree (this object excluded).
  GameObject* FindDeep(std::string_view name) const;
  std::string Path() const;
  void Rotate(float degreesZ) { rotationZ += degreesZ; }
  template <class Pred>
  void RemoveChildrenIf(Pred pred) {
    if (std::erase_if(children_, [&](const std::unique_ptr<GameObject>& c) { return pred(*c); }))
      TreeChanged();
  }

  std::unique_ptr<Button> button;
  std::unique_ptr<Image> image;
  std::unique_ptr<Label> label;
  std::unique_ptr<TextMesh> textMesh;
  std::unique_ptr<Sprite> sprite;
  std::unique_ptr<Sound> sound;
  std::unique_ptr<Camera> camera;
  std::unique_ptr<Look> look;

  // The first Label found on the object or below it.
  Label* FindLabel();

  // Game components (Oyun, Petek, ...) owned by the object.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto p = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *p;
    components_.emplace_back(std::type_index(typeid(T)), std::move(p));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& [type, ptr] : components_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(ptr.get());
    return nullptr;
  }
  template <class T>
  void RemoveComponent() {
    std::erase_if(components_, [](auto& c) { return c.first == std::type_index(typeid(T)); });
  }

 private:
  static void TreeChanged();

  bool active_ = true;
  GameObject* parent_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> components_;
};

// A search by name below a root that walks the tree again only after it changed
// (GameObject::TreeVersion): for what is looked up every frame.
class FindCache {
 public:
  GameObject* Deep(const GameObject& root, std::string_view name);

 private:
  const GameObject* root_ = nullptr;
  uint64_t version_ = 0;
  std::string name_;
  GameObject* found_ = nullptr;
};

}  // namespace platform

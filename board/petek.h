// Petek sits on every honeycomb cell and answer slot; which operation a press calls depends on
// how the object's button is bound.
#pragma once

namespace platform {
class GameObject;
}
class Oyun;

class Petek {
 public:
  explicit Petek(platform::GameObject* owner) : owner_(owner) {}
  void PetekButon();  // cell tap
  void CevapButon();  // slot tap

 private:
  int Index() const;
  platform::GameObject* owner_;
};

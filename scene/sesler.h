// The scene's sounds: object name, clip length in seconds and whether it loops. The desktop and
// browser back ends synthesise a clip of exactly this length for each.
#pragma once

struct SesTanimi {
  const char* ad;
  float sure;
  bool dongu;
};

inline constexpr SesTanimi kSesler[] = {
    {"asMuzik", 32.0f, true},  {"asHarf", 0.18f, false},     {"asTahmin", 0.9f, false},
    {"asDogru", 0.7f, false},  {"asYanlis", 0.55f, false},   {"asPas", 0.6f, false},
    {"asDur", 0.25f, false},   {"asSureBitti", 1.4f, false}, {"asOyunBitti", 1.3f, false},
    {"asAlkis", 2.4f, false},
};

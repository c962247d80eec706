// What the online client's parts (online_client*.cpp) share: the keys of what it keeps in the
// store, and the few helpers their texts and answers use. For those files alone.
#pragma once
#include <cstdint>
#include <string>

namespace platform::online {

// What the client keeps in the store: the player (its secret, the id the board gave, its name
// and whether the board still has to hear that name), the submission waiting to be sent with its
// id, and the league whose link the result card carries with its name.
constexpr char kSecretKey[] = "oyuncuGizli";
constexpr char kPlayerKey[] = "oyuncuNo";
constexpr char kNameKey[] = "oyuncuAd";
constexpr char kNameUnsentKey[] = "oyuncuAdBekliyor";
constexpr char kWaitingKey[] = "gBekleyen";
constexpr char kWaitingIdKey[] = "gBekleyenId";
constexpr char kCardLeagueKey[] = "kartLigi";
constexpr char kCardLeagueNameKey[] = "kartLigiAd";

std::string Utf8(const std::u16string& s);
// Whether the board answered, also with a refusal: not "no answer", a 429 or a 5xx.
bool Answered(int32_t status);
// Seconds as the boards show them, "1:07".
std::u16string Clock(int64_t seconds);
// A league's name in quotes, as the tab's sentences give it.
std::u16string Quoted(const std::u16string& name);

}  // namespace platform::online

/*
 * Empty bodies for the frame call, the game's operations and the two cell presses: a call that
 * lands here returns at once and changes no state, scene object or stored setting.
 */
#include "game/oyun.h"
#include "board/petek.h"
void Oyun::FixedUpdate() {}
void Oyun::KelimeYenile() {}
void Oyun::OyunaBasla() {}
void Oyun::HizliOyunaBasla() {}
void Oyun::OyunBittiHazirlik() {}
void Oyun::HarfAlButon() {}
void Oyun::YardimButon() {}
void Oyun::DegistirButon() {}
void Oyun::PasButon() {}
void Oyun::DurButon() {}
void Oyun::CevapSilButon() {}
void Oyun::MenuButon() {}
void Oyun::DestekButon(const std::u16string&) {}
void Oyun::MuzikButon() {}
void Oyun::SesButon() {}
void Oyun::BilgiButon() {}
void Oyun::Kapat() {}
void Oyun::VelmoraOyunlar(const std::u16string&) {}
void Petek::PetekButon() {}
void Petek::CevapButon() {}

// The end of a game: the record of the mode, its jokers, the closing sound and the trophy.
#include "engine/engine.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "platform/prefs.h"

void Oyun::OyunBittiHazirlik() {
  using namespace kayit;
  asTahmin->Stop();
  if (gunlukMu) {
    // No record, prize or support offer: the day's result and the figures, then the player's
    // own stocks back.
    if (!sesKapaliMi) asOyunBitti->Play();
    GunlukSonlandir();
    StoklariGeriVer();
    oyunDurumu = 20;
    return;
  }
  const bool hizli = harfArti == 1.0f;
  platform::PreferenceStore& p = platform::Engine::Current().prefs();
  int32_t& rekor = hizli ? rekorHizli : rekorNormal;
  int32_t& rekorSure = hizli ? rekorSureHizli : rekorSureNormal;
  const int32_t varsayilan = hizli ? kBaslangicRekorHizli : kBaslangicRekorNormal;
  bool yeniRekor = false;
  // The game's figures and a record it makes reach the file together, against what the file
  // holds now: another copy of the game may have counted games or set a higher record since
  // this one started, and neither is undone.
  p.Update([&] {
    IstatistikEkle(hizli, iPuan);
    RekorOku(hizli);
    if (!(iPuan > rekor || (iPuan == rekor && fSure > static_cast<float>(rekorSure)))) return;
    yeniRekor = true;
    rekor = iPuan;
    rekorSure = static_cast<int32_t>(fSure);  // a game clock never leaves [-1, 300]
    // A record is its score, check copy and time, and its prize: half of it on disk would
    // load as the starting record, or as a new score with an old time.
    DegistirArttir();
    iYardim = StokDegistir(kYardim, [](int32_t n) { return n <= 98 ? n + 1 : n; });
    p.SetInt(hizli ? kRekorHizli : kRekorNormal, rekor);
    p.SetInt(hizli ? kRekorHizliKontrol : kRekorNormalKontrol, Olcekle(rekor));
    p.SetInt(hizli ? kRekorSureHizli : kRekorSureNormal, Olcekle(rekorSure));
  });
  if (yeniRekor) {
    if (!sesKapaliMi) asOyunBitti->Play();
    goKupa->SetActive(true);
    oyunDurumu = 20;
    return;
  }
  if (!sesKapaliMi) {
    if (fSure <= 0 || iPuan <= varsayilan) {
      asSureBitti->Play();
    } else {
      asOyunBitti->Play();
    }
  }
  oyunDurumu = 20;
}

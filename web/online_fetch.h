// The browser's way to the online board: fetch to the page's own origin, which serves the game
// and the board's API alike. The page hands each answer back between frames; Deliver() runs
// their callbacks in the frame, as the desktop's worker thread's are.
#pragma once
#include <map>
#include <vector>

#include "platform/online_board.h"

namespace web {

class FetchOnlineBoard : public platform::OnlineBoard {
 public:
  void Send(platform::HttpCall call, Done done) override;
  void Deliver() override;
  std::array<uint8_t, 16> RandomBytes() override;
  // The page's answer to call `id`; status 0 when fetch failed.
  void Answered(int id, int32_t status, std::string body);

 private:
  int next_ = 0;
  std::map<int, Done> open_;
  std::vector<std::pair<int, platform::HttpAnswer>> finished_;
};

}  // namespace web

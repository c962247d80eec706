// What the desktop reports to the game: network reachability from the interfaces, links only
// as plain web addresses, and the pacing of ticks from real time.
#ifdef DORVANTI_DESKTOP_APP
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <vector>

#include "desktop/desktop_device.h"
#include "desktop/frame_pacer.h"

namespace {

struct Interface {
  const char* name;
  unsigned flags;
  int family;  // 0: no address
};

bool Reachable(std::vector<Interface> list) {
  std::vector<ifaddrs> nodes(list.size());
  std::vector<sockaddr_storage> addrs(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    nodes[i] = {};
    nodes[i].ifa_name = const_cast<char*>(list[i].name);
    nodes[i].ifa_flags = list[i].flags;
    addrs[i] = {};
    addrs[i].ss_family = static_cast<sa_family_t>(list[i].family);
    nodes[i].ifa_addr = list[i].family ? reinterpret_cast<sockaddr*>(&addrs[i]) : nullptr;
    nodes[i].ifa_next = i + 1 < list.size() ? &nodes[i + 1] : nullptr;
  }
  return desktop::AnyInterfaceUp(list.empty() ? nullptr : nodes.data());
}

}  // namespace

TEST(DesktopDeviceTest, ReachableOnlyThroughAnUpInterfaceOtherThanLoopback) {
  const unsigned up = IFF_UP | IFF_RUNNING;
  EXPECT_FALSE(Reachable({}));
  EXPECT_FALSE(Reachable({{"lo", up | IFF_LOOPBACK, AF_INET}}));
  EXPECT_FALSE(Reachable({{"lo", up | IFF_LOOPBACK, AF_INET6}, {"eth0", IFF_UP, AF_INET}}));
  EXPECT_FALSE(Reachable({{"eth0", up, AF_PACKET}, {"eth0", up, 0}}));
  EXPECT_FALSE(Reachable({{"wlan0", IFF_RUNNING, AF_INET}}));
  EXPECT_TRUE(Reachable({{"lo", up | IFF_LOOPBACK, AF_INET}, {"eth0", up, AF_INET}}));
  EXPECT_TRUE(Reachable({{"wlan0", up, AF_INET6}}));
}

// What the device's log puts on the terminal, through the real stderr.
std::string Terminal(bool showInfo) {
  std::fflush(stderr);
  FILE* capture = std::tmpfile();
  const int saved = dup(2);
  dup2(fileno(capture), 2);
  desktop::DesktopDevice device(false, showInfo);
  device.Log(platform::LogLevel::Info, "cikan4 : 0012  ");
  device.Log(platform::LogLevel::Info, "AVRO");
  device.Log(platform::LogLevel::Error, "no question of length 11");
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text(4096, '\0');
  std::rewind(capture);
  text.resize(std::fread(text.data(), 1, text.size(), capture));
  std::fclose(capture);
  return text;
}

// The info lines name each drawn answer (and its row): a player's terminal shows errors only,
// and `--log info` everything.
TEST(DesktopDeviceTest, InfoLinesReachTheTerminalOnlyWhenAskedFor) {
  EXPECT_EQ(Terminal(false), "[error] no question of length 11\n");
  EXPECT_EQ(Terminal(true),
            "[info] cikan4 : 0012  \n[info] AVRO\n[error] no question of length 11\n");
}

TEST(DesktopDeviceTest, ForcedOfflineIsOffline) {
  desktop::DesktopDevice device(true, false);
  EXPECT_FALSE(device.NetworkReachable());
}

TEST(DesktopDeviceTest, OnlyPlainWebLinksAreOpened) {
  for (const char* ok : {"https://play.google.com/store/apps/details?id=com.velmora.dorvanti",
                         "http://example.org/a?b=c&d=e"})
    EXPECT_TRUE(desktop::SafeWebLink(ok)) << ok;
  for (const char* bad : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "--help",
                          "https://a b", "https://a\nb", "ftp://x", "HTTPS//x"})
    EXPECT_FALSE(desktop::SafeWebLink(bad)) << bad;
}

TEST(FramePacerTest, FixedTicksFromRealTimeWithALimitedCatchUp) {
  desktop::FramePacer pacer(0.02, 8);
  // 30 frames a second give 50 ticks a second, one or two a frame.
  int ticks = 0;
  for (int i = 0; i < 300; ++i) {
    int n = pacer.Advance(1.0 / 30);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 2);
    ticks += n;
  }
  EXPECT_NEAR(ticks, 500, 1);
  // A stall of two seconds: a few ticks catch up, the rest is dropped.
  EXPECT_EQ(pacer.Advance(2.0), 8);
  EXPECT_LT(pacer.Pending(), 0.02);
  EXPECT_EQ(pacer.Advance(0.005), 0);
  EXPECT_EQ(pacer.Advance(-1), 0);
}
#endif

// The leagues among friends: made, listed, shown, joined, left, and a member removed by the
// owner. Their boards are in api_league_boards.cpp.
#include "api_internal.h"

#include <algorithm>
#include <stdexcept>

#include "board.h"
#include "crypto.h"
#include "leagues.h"

namespace server::api {

// A league is its hash (name, owner, created), its members in join order and the players its
// owner removed; each player keeps the codes of their leagues. A league's boards are read from
// its members' histories, where every try of theirs already is.
std::string LeagueKey(const std::string& code) {
  return "dv:league:" + code;
}
std::string MembersKey(const std::string& code) {
  return "dv:lmem:" + code;
}
std::string RemovedKey(const std::string& code) {
  return "dv:lout:" + code;
}
std::string PlayerLeaguesKey(const std::string& p) {
  return "dv:pleagues:" + p;
}

// KEYS: league, members, the player's leagues. ARGV: code, name, player, now, the player's
// bound. Returns 0 made, 1 the code is taken, 2 the player has as many leagues as they may.
const Script kCreateLeague(R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 1 end
if redis.call('SCARD', KEYS[3]) >= tonumber(ARGV[5]) then return 2 end
redis.call('HSET', KEYS[1], 'name', ARGV[2], 'owner', ARGV[3], 'created', ARGV[4])
redis.call('ZADD', KEYS[2], ARGV[4], ARGV[3])
redis.call('SADD', KEYS[3], ARGV[1])
return 0)");

// KEYS: league, members, removed, the player's leagues. ARGV: code, player, now, the league's
// bound, the player's bound. Returns 0 joined, 1 no such league, 2 removed from it, 3 full,
// 4 the player has as many leagues as they may, 5 a member already (nothing written).
const Script kJoinLeague(R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return 1 end
if redis.call('ZSCORE', KEYS[2], ARGV[2]) then return 5 end
if redis.call('SISMEMBER', KEYS[3], ARGV[2]) == 1 then return 2 end
if redis.call('ZCARD', KEYS[2]) >= tonumber(ARGV[4]) then return 3 end
if redis.call('SCARD', KEYS[4]) >= tonumber(ARGV[5]) then return 4 end
redis.call('ZADD', KEYS[2], ARGV[3], ARGV[2])
redis.call('SADD', KEYS[4], ARGV[1])
return 0)");

// KEYS: league, members, removed, the player's leagues. ARGV: code, player. Returns 0 left,
// 1 no such league, 2 not a member, 3 left and the league, now empty, is gone. An owner who
// leaves hands the league to its longest member.
const Script kLeaveLeague(R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return 1 end
if not redis.call('ZSCORE', KEYS[2], ARGV[2]) then return 2 end
redis.call('ZREM', KEYS[2], ARGV[2])
redis.call('SREM', KEYS[4], ARGV[1])
if redis.call('ZCARD', KEYS[2]) == 0 then
  redis.call('DEL', KEYS[1], KEYS[2], KEYS[3])
  return 3
end
if redis.call('HGET', KEYS[1], 'owner') == ARGV[2] then
  redis.call('HSET', KEYS[1], 'owner', redis.call('ZRANGE', KEYS[2], 0, 0)[1])
end
return 0)");

// KEYS: league, members, removed, the removed player's leagues. ARGV: code, owner, player.
// Returns 0 removed, 1 no such league, 2 the caller is not its owner, 3 the player is not a
// member, 4 the owner named themselves.
const Script kRemoveMember(R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return 1 end
if redis.call('HGET', KEYS[1], 'owner') ~= ARGV[2] then return 2 end
if ARGV[2] == ARGV[3] then return 4 end
if not redis.call('ZSCORE', KEYS[2], ARGV[3]) then return 3 end
redis.call('ZREM', KEYS[2], ARGV[3])
redis.call('SREM', KEYS[4], ARGV[1])
redis.call('SADD', KEYS[3], ARGV[3])
return 0)");

[[noreturn]] void NoLeague() {
  Refuse(404, "no_league", "Bu kodla bir lig yok.");
}
[[noreturn]] void NotMember() {
  Refuse(404, "not_member", "Bu ligin üyesi değilsiniz.");
}
[[noreturn]] void TooManyLeagues() {
  Refuse(409, "too_many_leagues",
         "En çok " + std::to_string(leagues::kMaxLeaguesPerPlayer) + " lige üye olabilirsiniz.");
}

std::string PathCode(const Request& req) {
  std::optional<std::string> code = leagues::CleanCode(req.captures.at(1));
  if (!code) NoLeague();
  return *code;
}

// A league as its lists show it: code, name, members, and whether the caller owns it.
json LeagueJson(const std::string& code, const Reply& name, const Reply& owner,
                const Reply& members, const std::string& me) {
  return {{"code", code},
          {"name", name.kind == Reply::String ? name.str : ""},
          {"members", members.integer},
          {"owner", owner.kind == Reply::String && owner.str == me}};
}

json ReadLeague(Redis& redis, const std::string& code, const std::string& me) {
  std::vector<Reply> r = redis.Pipeline({{"HMGET", LeagueKey(code), "name", "owner"},
                                         {"ZCARD", MembersKey(code)}});
  for (const Reply& x : r) CheckReply(x);
  if (r[0].elements.at(0).nil()) NoLeague();
  return LeagueJson(code, r[0].elements[0], r[0].elements.at(1), r[1], me);
}

// The league's members in join order; refused unless the caller is one of them.
std::vector<std::string> MembersFor(Redis& redis, const std::string& code, const Context& c) {
  std::vector<Reply> r = redis.Pipeline({{"EXISTS", LeagueKey(code)},
                                         {"ZRANGE", MembersKey(code), "0", "-1"}});
  for (const Reply& x : r) CheckReply(x);
  if (r[0].integer == 0) NoLeague();
  std::vector<std::string> members;
  for (const Reply& m : r[1].elements) members.push_back(m.str);
  if (std::find(members.begin(), members.end(), c.player) == members.end()) NotMember();
  return members;
}

std::vector<std::string> Names(Redis& redis, const std::vector<std::string>& players) {
  std::vector<Command> names;
  for (const std::string& p : players) names.push_back({"HGET", PlayerKey(p), "name"});
  std::vector<Reply> got = names.empty() ? std::vector<Reply>{} : redis.Pipeline(names);
  std::vector<std::string> out;
  for (const Reply& r : got) out.push_back(r.kind == Reply::String ? r.str : "");
  return out;
}

Answer CreateLeague(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string name = NameField(ParseBody(c));
  Redis& redis = Redis::ForThread();
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::string code = leagues::DrawCode();
    Reply r = redis.Eval(kCreateLeague,
                         {LeagueKey(code), MembersKey(code), PlayerLeaguesKey(c.player)},
                         {code, name, c.player, std::to_string(c.nowMs),
                          std::to_string(leagues::kMaxLeaguesPerPlayer)});
    CheckReply(r);
    if (r.integer == 2) TooManyLeagues();
    if (r.integer == 0)
      return {201, Dump({{"code", code}, {"name", name}, {"members", 1}, {"owner", true}})};
  }
  throw std::runtime_error("no free league code after four draws");
}

Answer MyLeagues(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  Redis& redis = Redis::ForThread();
  Reply codes = redis.Run({"SMEMBERS", PlayerLeaguesKey(c.player)});
  CheckReply(codes);
  std::vector<Command> reads;
  for (const Reply& code : codes.elements) {
    reads.push_back({"HMGET", LeagueKey(code.str), "name", "owner"});
    reads.push_back({"ZCARD", MembersKey(code.str)});
    reads.push_back({"ZSCORE", MembersKey(code.str), c.player});
  }
  std::vector<Reply> got = reads.empty() ? std::vector<Reply>{} : redis.Pipeline(reads);
  for (const Reply& x : got) CheckReply(x);
  // The leagues in the order the player joined them.
  std::vector<std::pair<double, json>> rows;
  for (size_t i = 0; i < codes.elements.size(); ++i) {
    const Reply& head = got[3 * i];
    if (head.elements.at(0).nil()) continue;
    double joined = got[3 * i + 2].kind == Reply::String ? std::stod(got[3 * i + 2].str) : 0;
    rows.push_back({joined, LeagueJson(codes.elements[i].str, head.elements[0],
                                       head.elements.at(1), got[3 * i + 1], c.player)});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second["code"] < b.second["code"];
  });
  json out = json::array();
  for (auto& row : rows) out.push_back(std::move(row.second));
  return {200, Dump({{"leagues", out}})};
}

// Anyone with the code sees the league's name and size (to be offered the join); a member sees
// its members too.
Answer ShowLeague(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  Redis& redis = Redis::ForThread();
  json out = ReadLeague(redis, code, c.player);
  Reply in = redis.Run({"ZSCORE", MembersKey(code), c.player});
  CheckReply(in);
  out["member"] = !in.nil();
  if (!in.nil()) {
    std::vector<std::string> members = MembersFor(redis, code, c);
    Reply owner = redis.Run({"HGET", LeagueKey(code), "owner"});
    CheckReply(owner);
    std::vector<std::string> names = Names(redis, members);
    json list = json::array();
    for (size_t i = 0; i < members.size(); ++i) {
      json m = {{"player", members[i]}, {"name", names[i]}, {"tag", board::Tag(members[i])}};
      if (owner.kind == Reply::String && owner.str == members[i]) m["owner"] = true;
      if (members[i] == c.player) m["me"] = true;
      list.push_back(m);
    }
    out["list"] = list;
  }
  return {200, Dump(out)};
}

Answer JoinLeague(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  Redis& redis = Redis::ForThread();
  Reply r = redis.Eval(kJoinLeague,
                       {LeagueKey(code), MembersKey(code), RemovedKey(code),
                        PlayerLeaguesKey(c.player)},
                       {code, c.player, std::to_string(c.nowMs),
                        std::to_string(leagues::kMaxMembers),
                        std::to_string(leagues::kMaxLeaguesPerPlayer)});
  CheckReply(r);
  switch (r.integer) {
    case 0:
    case 5:  // a second join (a resend) is answered as the first
      return {200, Dump(ReadLeague(redis, code, c.player))};
    case 1:
      NoLeague();
    case 2:
      Refuse(409, "removed", "Bu ligden çıkarıldınız; yeniden katılamazsınız.");
    case 3:
      Refuse(409, "league_full",
             "Bu lig dolu: en çok " + std::to_string(leagues::kMaxMembers) + " üyesi olabilir.");
    default:
      TooManyLeagues();
  }
}

Answer LeaveLeague(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  Reply r = Redis::ForThread().Eval(kLeaveLeague,
                                    {LeagueKey(code), MembersKey(code), RemovedKey(code),
                                     PlayerLeaguesKey(c.player)},
                                    {code, c.player});
  CheckReply(r);
  if (r.integer == 1) NoLeague();
  if (r.integer == 2) NotMember();
  return {200, Dump({{"code", code}, {"left", true}, {"gone", r.integer == 3}})};
}

Answer RemoveMember(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  const std::string& target = c.req.captures.at(2);
  if (!IsLowerHex(target, 16)) NotMember();
  Reply r = Redis::ForThread().Eval(kRemoveMember,
                                    {LeagueKey(code), MembersKey(code), RemovedKey(code),
                                     PlayerLeaguesKey(target)},
                                    {code, c.player, target});
  CheckReply(r);
  switch (r.integer) {
    case 0:
      return {200, Dump({{"code", code}, {"removed", target}})};
    case 1:
      NoLeague();
    case 2:
      Refuse(409, "not_owner", "Üyeleri yalnızca ligi kuran çıkarabilir.");
    case 3:
      Refuse(404, "not_member", "Bu oyuncu ligin üyesi değil.");
    default:
      Refuse(422, "remove_self", "Kendinizi çıkarmak yerine ligden ayrılın.");
  }
}

}  // namespace server::api

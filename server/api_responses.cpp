// The API's answers: the refusal every check throws, the JSON they are written in, the log
// lines worth a look, and the wrapper that turns what a handler returns or throws into a response.
#include "api_internal.h"

#include <exception>
#include <stdexcept>

#include "api.h"
#include "log.h"
#include "metrics.h"

namespace server::api {

[[noreturn]] void Refuse(int status, std::string code, std::string message,
                         std::string detail) {
  throw Refused{status, std::move(code), std::move(message), std::move(detail)};
}

const char* kJsonType = "application/json; charset=utf-8";

std::string Dump(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One line per event worth a look ("EVENT key=value…"); never a secret, never a whole request.
void Log(const std::string& line) {
  auto space = line.find(' ');
  std::string event = line.substr(0, space);
  LogEvent(event == "internal_error" ? Level::Error : Level::Warn, event,
           space == std::string::npos ? "" : line.substr(space + 1));
}

void CheckReply(const Reply& r) {
  if (r.kind == Reply::Error) throw std::runtime_error("Redis refused a command: " + r.str);
}

std::string ErrorBody(const std::string& code, const std::string& message,
                      const std::string& detail = {}) {
  json j = {{"error", code}, {"message", message}};
  if (!detail.empty()) j["detail"] = detail;
  return Dump(j);
}

Response Json(int status, std::string body) {
  return Uncached(status, std::move(body), kJsonType);
}

Response Answered(const Options& o, const Request& req, Answer (*handler)(Context&)) {
  Answer a;
  bool limited = false;
  try {
    CheckJsonType(req);
    Context c{o, req, NowMs(o, req), Address(o, req), {}};
    Redis::ForThread().ForgetWrites();
    a = handler(c);
    // What a success reports stored must be on a replica before it is reported.
    Redis::ForThread().ConfirmWrites(req.method != "GET" && a.first < 300);
  } catch (const Refused& r) {
    a = {r.status, ErrorBody(r.code, r.message, r.detail)};
    limited = r.status == 429;
    metrics::Refusal(r.code);
  } catch (const StoreDown& e) {
    metrics::Refusal("store_unavailable");
    Log(std::string("store_unavailable ") + e.what());
    a = {503, ErrorBody("store_unavailable",
                        "Kayıt deposuna şu an ulaşılamıyor; biraz sonra yeniden deneyin.")};
  } catch (const std::exception& e) {
    metrics::Refusal("internal_error");
    Log(std::string("internal_error ") + req.method + " " + req.path + ": " + e.what());
    a = {500, ErrorBody("internal_error", "Sunucuda beklenmeyen bir hata oluştu.")};
  }
  Response res = Json(a.first, std::move(a.second));
  if (limited) res.set_header("Retry-After", "60");
  return res;
}

}  // namespace server::api

namespace server {

Response ErrorResponse(int status) {
  using namespace api;
  if (status == 413) return Json(413, ErrorBody("too_large", "İstek izin verilenden büyük."));
  if (status == 404) return Json(404, ErrorBody("not_found", "Böyle bir adres yok."));
  return Json(status, ErrorBody("bad_request", "İstek okunamadı."));
}

}  // namespace server

/*
 * Keeps one account's password either with the desktop's secret service or in a JSON file. Saving,
 * loading and forgetting each put their question through askService, which yields an Answer only
 * when the service did what was asked; none sends the caller on to the file. Every libsecret call
 * runs on a thread of its own with a time limit, and the first timeout or refusal sets a flag
 * shared by all three, so later questions skip the service. In the browser build askService
 * answers none at once and the same callers use the file.
 */
#include "engine/Credentials.h"

#ifndef __EMSCRIPTEN__
#include <libsecret/secret.h>
#endif
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/Device.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace qy {

namespace {

// A lookup that finds nothing is still a success: ok is true and password is empty. Only ok being
// false makes askService give up on the service.
struct Answer {
  bool ok = false;
  std::optional<std::string> password;
  std::string error;
};

#ifndef __EMSCRIPTEN__
const SecretSchema* schema() {
  // Static, so the pointer stays valid for a call still running on a thread that withinSeconds has
  // left behind.
  static const SecretSchema s = {
      "org.qingyun.Account",
      SECRET_SCHEMA_NONE,
      {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"NULL", SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// Set once the secret service failed or kept us waiting: not asked again this run.
bool& serviceGaveUp() {
  // Touched only by the thread that asks, in withinSeconds and askService, not by the worker
  // thread, which reports through Shared instead.
  static bool gaveUp = false;
  return gaveUp;
}

bool serviceReachable() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An empty address counts as no bus, the same as an unset one.
  return bus && *bus && !serviceGaveUp();
}

// Runs `fn` on a thread of its own and waits at most kSecretServiceSeconds for it; none when
// it did not answer in time (the thread is left to finish on its own).
template <class T, class Fn>
std::optional<T> withinSeconds(Fn fn) {
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    std::optional<T> result;
    bool done = false;
  };
  // Owned by both the waiter and the thread. After a timeout this function returns while the
  // thread may still write its result, so the state cannot live on this stack.
  auto shared = std::make_shared<Shared>();
  std::thread([shared, fn = std::move(fn)]() mutable {
    // The call runs before the mutex is taken. Were the mutex held during it, wait_for could not
    // take it back at the deadline and the time limit would not hold.
    T value = fn();
    std::lock_guard lock(shared->m);
    shared->result = std::move(value);
    shared->done = true;
    shared->cv.notify_all();
  }).detach();
  std::unique_lock lock(shared->m);
  // The test of done covers spurious wake-ups and a thread that finished before the wait began,
  // when no notification would come any more.
  if (!shared->cv.wait_for(lock, std::chrono::seconds(Credentials::kSecretServiceSeconds),
                           [&] { return shared->done; })) {
    serviceGaveUp() = true;
    log::error("the secret service did not answer in time; the password file serves this run");
    return std::nullopt;
  }
  return std::move(shared->result);
}

Answer serviceStore(const std::string& account, const std::string& password) {
  GError* error = nullptr;
  // The "account" attribute is what lookup and clear search by, so all three calls must name it
  // alike. The last nullptr ends the attribute list.
  const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "青云 账号密码",
                                                 password.c_str(), nullptr, &error, "account", account.c_str(),
                                                 nullptr);
  Answer a;
  a.ok = ok && !error;
  if (error) {
    a.error = error->message;
    g_error_free(error);
  }
  return a;
}

Answer serviceLookup(const std::string& account) {
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "account", account.c_str(), nullptr);
  Answer a;
  a.ok = !error;
  if (error) {
    a.error = error->message;
    g_error_free(error);
  }
  if (found) {
    a.password = std::string(found);
    // The string belongs to libsecret's allocator and must be released by its own function, once
    // it has been copied.
    secret_password_free(found);
  }
  return a;
}

Answer serviceClear(const std::string& account) {
  GError* error = nullptr;
  // The returned gboolean is left aside because false can also mean that nothing was stored; only
  // error tells a failure.
  secret_password_clear_sync(schema(), nullptr, &error, "account", account.c_str(), nullptr);
  Answer a;
  a.ok = !error;
  if (error) {
    a.error = error->message;
    g_error_free(error);
  }
  return a;
}

// Asks the secret service; none when there is none or it failed (logged once).
std::optional<Answer> askService(Answer (*call)(const std::string&, const std::string&), const std::string& account,
                                 const std::string& password) {
  if (!serviceReachable()) return std::nullopt;
  // Captured by value: after a timeout the thread may still read the strings when the caller's own
  // are gone.
  auto answer = withinSeconds<Answer>([call, account, password] { return call(account, password); });
  if (!answer) return std::nullopt;
  if (!answer->ok) {
    serviceGaveUp() = true;
    log::error("the secret service refused (" + answer->error + "); the password file serves this run");
    return std::nullopt;
  }
  return answer;
}

// These give the three calls the one signature askService takes; lookup and clear ignore the
// password.
Answer storeCall(const std::string& account, const std::string& password) { return serviceStore(account, password); }
Answer lookupCall(const std::string& account, const std::string&) { return serviceLookup(account); }
Answer clearCall(const std::string& account, const std::string&) { return serviceClear(account); }
#else
// The browser offers a page no secret service: the password file, in the page's own storage
// under the data folder, serves.
std::optional<Answer> askService(Answer (*)(const std::string&, const std::string&), const std::string&,
                                 const std::string&) {
  return std::nullopt;
}
Answer noService(const std::string&, const std::string&) { return {}; }
constexpr auto storeCall = noService, lookupCall = noService, clearCall = noService;
#endif

// The file: {"account": "...", "password": "..."}, one account.
std::optional<std::pair<std::string, std::string>> readFile() {
  // A file that does not open is the ordinary case of nothing remembered, so it gives none without
  // a log line, unlike malformed content below.
  std::ifstream in(Credentials::fileName(), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rapidjson::Document d;
  d.Parse(text.c_str(), text.size());
  if (d.HasParseError() || !d.IsObject() || !d.HasMember("account") || !d["account"].IsString() ||
      !d.HasMember("password") || !d["password"].IsString()) {
    log::error("the password file " + Credentials::fileName() + " cannot be read; it is not used");
    return std::nullopt;
  }
  // The explicit lengths keep a NUL character inside either text, matching the sizes given to the
  // writer in save.
  return std::make_pair(std::string(d["account"].GetString(), d["account"].GetStringLength()),
                        std::string(d["password"].GetString(), d["password"].GetStringLength()));
}

void removeFile() {
  std::error_code ec;
  // With the error_code form a file that is already absent raises no exception.
  std::filesystem::remove(Credentials::fileName(), ec);
}

}  // namespace

std::string Credentials::fileName() { return (std::filesystem::path(Device::dataDir()) / "credentials.json").string(); }

Credentials::Where Credentials::save(const std::string& account, const std::string& password, std::string* why) {
  if (askService(storeCall, account, password)) {
    // One remembered account: another one's password goes from the file.
    removeFile();
    log::info("the account password is kept by the secret service");
    return Where::SecretService;
  }
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  w.Key("account");
  w.String(account.c_str(), static_cast<rapidjson::SizeType>(account.size()));
  w.Key("password");
  w.String(password.c_str(), static_cast<rapidjson::SizeType>(password.size()));
  w.EndObject();
  // Written through a new file of mode 0600 renamed into place: readable by its owner only.
  std::string error;
  if (!writeFileDurably(fileName(), std::string_view(buf.GetString(), buf.GetSize()), &error)) {
    log::error("the account password cannot be kept: " + error);
    if (why) *why = "密码无法保存";
    return Where::Nowhere;
  }
  log::info("the account password is kept in " + fileName() + ", readable by its owner only");
  return Where::File;
}

std::optional<std::string> Credentials::load(const std::string& account) {
  // An answer without a password falls through to the file, which may hold one saved during a run
  // in which the service had given up.
  if (auto answer = askService(lookupCall, account, {}); answer && answer->password) return answer->password;
  auto file = readFile();
  if (file && file->first == account) return file->second;
  return std::nullopt;
}

void Credentials::forget(const std::string& account) {
  askService(clearCall, account, {});
  auto file = readFile();
  // The file holds a single account, so the name is compared first; otherwise forgetting one
  // account would delete another's password.
  if (file && file->first == account) removeFile();
}

}  // namespace qy

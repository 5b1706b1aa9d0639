#include "game/CloudAccount.h"

#include <chrono>
#include <optional>
#include <thread>

#include "core/CommonUtil.h"
#include "core/GameConst.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "engine/Credentials.h"
#include "engine/Json.h"
#include "engine/Settings.h"
#include "game/MailBox.h"
#include "net/HttpModule.h"
#include "net/SimpleHttp.h"
#include "persistence/DataManager.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveText.h"
#include "persistence/SaveTransfer.h"
#include "player/PlyPlayer.h"
#include "ui/UIManager.h"

namespace qy {

namespace {

constexpr const char* kAccountKey = "cloud_account";
constexpr const char* kUploadIdKey = "cloud_upload_id";
constexpr const char* kUploadOnlineKey = "cloud_upload_online";
constexpr const char* kRememberedAccountKey = "GameSetting_Account";
constexpr const char* kOldPasswordKey = "GameSetting_Passward";

// What this run knows beyond the settings.
struct State {
  std::string sessionAccount;  // the account whose login started the live session
  std::optional<CloudAccount::Offer> offer;
  bool offerShown = false;
  bool putOff = false;      // the player closed the choice: no upload this run
  bool uploading = false;
  // An upload asked for before it could go (the bound login not in yet, no save on the disk
  // yet): made at the next second that can; `forced` when the player's choice or an empty
  // cloud asked for it.
  bool pending = false;
  bool forced = false;
  int64_t lastUpload = 0;     // game clock of the last automatic upload asked for
  uint64_t serial = 0;        // of the bind or unbind last asked for
};

State& state() {
  static State s;
  return s;
}

int64_t settingNumber(const char* key) {
  const std::string text = Settings::instance().get(key, "0");
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : v;
}

// The upload this folder made or took last, and the lifetime online time of the save then.
struct Mark {
  int64_t id = 0;
  int64_t online = 0;
};

Mark mark() { return {settingNumber(kUploadIdKey), settingNumber(kUploadOnlineKey)}; }

void setMark(int64_t id, int64_t online) {
  Settings& s = Settings::instance();
  if (!s.set(kUploadIdKey, std::to_string(id)) || !s.set(kUploadOnlineKey, std::to_string(online)))
    Logger::LogError("cloud save: the upload mark cannot be written to the settings");
}

// A reply read as a JSON object; false when it is not one.
bool parseObject(JsonDocument& doc, const std::string& text) {
  doc = JsonDocument::parse(text);
  return doc.ok() && doc.root().isObject();
}

int64_t intOf(const JsonDocument& doc, const char* key, int64_t fallback = -1) {
  JsonValue v = doc.root()[key];
  if (v.isInt64()) return v.asInt64();
  if (v.isString()) {
    std::string text(v.asString());
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() && *end == 0) return n;
  }
  return fallback;
}

// The words for a login or registration status.
std::string statusText(int64_t status) {
  switch (status) {
    case 11: return "账号不能为空";
    case 13: return "密码不能为空";
    case 14: return "密码必须大于6位";
    case 21: return "账号已注册/密码错误";
    case 22: return "账号不存在，请先注册";
    case 23: return "账号已被注册";
    case 24: return "账号须为3到20个字符，不含空格";
    default: return "登录失败";
  }
}

int64_t liveOnline() {
  if (!DataManager::HasInstance() || !DataManager::Instance().player) return 0;
  return DataManager::Instance().player->history_online_time;
}

void checkCloud();

void showOffer() {
  State& s = state();
  if (!s.offer || s.offerShown || !UIManager::HasInstance()) return;
  s.offerShown = true;
  UIManager::Instance().OpenUI("UILoginTips");
}

// The cloud holds an upload this folder did not make or take: the player chooses.
void offerCloud(int64_t id, int64_t time, const std::string& content) {
  std::string problem;
  auto record = SaveText::decodeWhole(content, &problem);
  if (!record) {
    // Nothing changes: no upload replaces it, the local save stays.
    Logger::LogError("cloud save: upload {0} cannot be read ({1}); the local save is kept", id, problem);
    GameHooks::showNotice("云端存档无法读取（" + problem + "），本机存档未改动");
    return;
  }
  DataManager& dm = DataManager::Instance();
  if (!dm.player) return;
  const Mark m = mark();
  CloudAccount::Offer o;
  o.conflict = m.id != 0 && liveOnline() != m.online;
  o.id = id;
  o.cloud = {time, record->level, BigInteger::fromString(record->coin)};
  o.local = {CommonUtil::GetCurrentTime(), dm.player->level, dm.player->coin};
  o.content = content;
  Logger::Log("cloud save: upload {0} waits for the player's choice ({1})", id,
              o.conflict ? "both moved on" : "the cloud moved on");
  State& s = state();
  s.offer = std::move(o);
  s.offerShown = false;
  s.putOff = false;
  // Shown at once when the lobby is there, else once it is.
  if (UIManager::HasInstance() && UIManager::Instance().getUIView("UILobby")) showOffer();
}

void onCloudRead(const std::string& reply, const std::string& account) {
  State& s = state();
  if (s.sessionAccount != account) return;  // another login since
  JsonDocument doc;
  if (!parseObject(doc, reply)) {
    Logger::LogError("cloud save read: the reply cannot be read");
    return;
  }
  const int64_t code = intOf(doc, "code");
  if (code == 7) {
    // An account without cloud save: this folder's save becomes it.
    Logger::Log("cloud save: the account has none yet; the local save goes up");
    CloudAccount::uploadIfDue(true);
    return;
  }
  if (code != 0) {
    Logger::LogError("cloud save read: code {0}", code);
    return;
  }
  const int64_t id = intOf(doc, "id", 0);
  JsonValue content = doc.root()["content"];
  if (id == mark().id) {
    // The cloud is where this folder left it: an upload asked for meanwhile may go.
    if (s.pending) CloudAccount::uploadIfDue(s.forced);
    return;
  }
  offerCloud(id, intOf(doc, "time", 0), content.isString() ? std::string(content.asString()) : std::string());
}

void checkCloud() {
  const std::string account = state().sessionAccount;
  HttpModule::getCloudSave([account](const std::string& r) { onCloudRead(r, account); },
                           [](const std::string& e) { Logger::Log("cloud save read failed: " + e); });
}

// The session now acts for `account`, logged in with `password`.
void sessionStarted(const std::string& account, const std::string& password, bool remember) {
  Settings& s = Settings::instance();
  State& st = state();
  st.sessionAccount = account;
  // Another account's mail: the list is asked for again.
  MailBox::reset();
  if (CloudAccount::boundAccount() != account) {
    // Another account: what this folder uploaded before is not its.
    s.set(kAccountKey, account);
    setMark(0, 0);
    st.lastUpload = 0;
  }
  if (remember) {
    s.set(kRememberedAccountKey, account);
    Credentials::save(account, password);
    // A password an earlier build kept among the plain settings goes from them.
    if (!s.get(kOldPasswordKey, "").empty()) s.set(kOldPasswordKey, "");
  }
  checkCloud();
}

// Whether a login reply started a session; `status` gets its status.
bool loginWorked(const std::string& reply, int64_t* status) {
  JsonDocument doc;
  if (!parseObject(doc, reply)) {
    Logger::LogError("onGetLoginSuccess error" + reply);
    *status = -1;
    return false;
  }
  *status = intOf(doc, "status");
  JsonValue token = doc.root()["data"]["token"];
  return *status == 0 && token.isString() && !token.asString().empty();
}

}  // namespace

void CloudAccount::DeclareSettings() {
  Settings& s = Settings::instance();
  s.declare(kAccountKey, "", "the player's account on the game server this data folder's save follows (empty: none)");
  s.declare(kUploadIdKey, "0", "the cloud save upload this data folder made or took last (0: none)");
  s.declare(kUploadOnlineKey, "0", "the save's lifetime online seconds at that upload, to tell whether it moved on");
  state() = State{};
}

std::string CloudAccount::boundAccount() { return Settings::instance().get(kAccountKey, ""); }

bool CloudAccount::sessionIsBound() {
  const std::string bound = boundAccount();
  return !bound.empty() && state().sessionAccount == bound;
}

void CloudAccount::startLogin() {
  const std::string account = boundAccount();
  std::optional<std::string> password = account.empty() ? std::nullopt : Credentials::load(account);
  if (!password) {
    if (!account.empty()) Logger::Log("cloud save: no password is remembered for the bound account; the device logs in");
    HttpModule::loginDevice();
    return;
  }
  const uint64_t serial = ++state().serial;
  HttpModule::loginAccount(
      account, *password, true,
      [account, pw = *password, serial](const std::string& reply) {
        if (state().serial != serial) return;
        int64_t status = 0;
        if (loginWorked(reply, &status)) {
          Logger::Log("cloud save: logged into the bound account");
          sessionStarted(account, pw, false);
          return;
        }
        Logger::LogError("cloud save: the bound account's login was refused (status {0}); the device logs in", status);
        GameHooks::showNotice("账号 " + account + " 登录失败（" + statusText(status) + "），请在设置-账号中重新登录");
        HttpModule::loginDevice();
      },
      [](const std::string& e) { Logger::Log("cloud save: the bound account's login failed: " + e); });
}

void CloudAccount::bind(const std::string& account, const std::string& password, bool registering, Done done) {
  const uint64_t serial = ++state().serial;
  auto onReply = [account, password, registering, serial, done](const std::string& reply) {
    if (state().serial != serial) return;
    int64_t status = 0;
    if (!loginWorked(reply, &status)) {
      const std::string text = status == 0 ? "登录失败， 未获得凭证" : statusText(status);
      if (done) done(false, text);
      return;
    }
    Logger::Log(registering ? "cloud save: account registered and bound" : "cloud save: account logged in and bound");
    sessionStarted(account, password, true);
    if (done) done(true, registering ? "注册成功，进度将保存到云端" : "登录成功，进度将保存到云端");
  };
  auto onFailed = [serial, done](const std::string& e) {
    if (state().serial != serial) return;
    Logger::Log("onGetLoginFail " + e);
    if (done) done(false, "无法连接服务器，请稍后再试");
  };
  if (registering) {
    HttpModule::registerAccount(account, password, onReply, onFailed);
  } else {
    HttpModule::loginAccount(account, password, false, onReply, onFailed);
  }
}

void CloudAccount::unbind() {
  const std::string account = boundAccount();
  if (!account.empty()) Credentials::forget(account);
  Settings::instance().set(kAccountKey, "");
  setMark(0, 0);
  State& s = state();
  ++s.serial;
  s.sessionAccount.clear();
  s.offer.reset();
  s.pending = false;
  Logger::Log("cloud save: the account is unbound; the device logs in");
  MailBox::reset();
  HttpModule::loginDevice();
}

void CloudAccount::onDailyBackup() {
  if (boundAccount().empty()) return;
  if (!sessionIsBound()) {
    state().pending = true;
    return;
  }
  uploadIfDue();
}

void CloudAccount::uploadIfDue(bool force) {
  State& s = state();
  if (!sessionIsBound() || s.uploading || s.putOff || (s.offer && !force)) return;
  const int64_t now = CommonUtil::GetCurrentTime();
  if (!force && s.lastUpload != 0 && now - s.lastUpload < kUploadGap) return;
  if (!DataManager::HasInstance() || DataManager::Instance().savesHeld()) return;
  // The stored text, as a backup takes it: only one that reads whole goes up. A first start's
  // save is not on the disk yet: the upload waits for it.
  StoredText stored = SaveManager::Instance().LoadStored(GameConst::SavePath);
  if (!stored.present()) {
    s.pending = true;
    s.forced = s.forced || force;
    return;
  }
  std::string problem;
  auto record = SaveText::decodeWhole(stored.text, &problem);
  if (!record) {
    Logger::LogError("cloud save upload skipped: the stored save cannot be read ({0})", problem);
    return;
  }
  s.pending = false;
  s.forced = false;
  s.lastUpload = now;
  s.uploading = true;
  const int64_t base = s.offer ? s.offer->id : mark().id;
  const int64_t online = record->history_online_time;
  const std::string account = s.sessionAccount;
  HttpModule::uploadCloudSave(
      stored.text, base,
      [online, account](const std::string& reply) {
        State& st = state();
        st.uploading = false;
        if (st.sessionAccount != account) return;
        JsonDocument doc;
        if (!parseObject(doc, reply)) {
          Logger::LogError("cloud save upload: the reply cannot be read");
          return;
        }
        const int64_t code = intOf(doc, "code");
        if (code == 0) {
          setMark(intOf(doc, "id", 0), online);
          st.offer.reset();
          Logger::Log("cloud save uploaded as {0}", intOf(doc, "id", 0));
        } else if (code == 9) {
          // Another machine uploaded since: nothing was overwritten; the player chooses.
          Logger::Log("cloud save upload refused: the cloud moved on to {0}", intOf(doc, "id", 0));
          checkCloud();
        } else {
          Logger::LogError("cloud save upload: code {0}", code);
        }
      },
      [](const std::string& e) {
        state().uploading = false;
        Logger::Log("cloud save upload failed: " + e);
      });
}

void CloudAccount::atQuit() {
  uploadIfDue();
  if (!state().uploading || !SimpleHttp::HasInstance()) return;
  // No frame runs any more: the reply is fetched here, for a few seconds at most.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kQuitWait);
  SimpleHttp& http = SimpleHttp::Instance();
  while (state().uploading && std::chrono::steady_clock::now() < until) {
    http.onUpdate(0.f);
    if (state().uploading) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (state().uploading) Logger::Log("cloud save: the upload at quit did not finish in time");
}

void CloudAccount::onUpdateSecond() {
  showOffer();
  State& s = state();
  if (s.pending && !s.offer && sessionIsBound()) uploadIfDue(s.forced);
}

const CloudAccount::Offer* CloudAccount::offer() { return state().offer ? &*state().offer : nullptr; }

void CloudAccount::takeCloud(Done done) {
  State& s = state();
  if (!s.offer) {
    if (done) done(false, "没有待处理的云端存档");
    return;
  }
  const Offer o = *s.offer;
  TransferResult r = SaveTransfer::importCloud(o.content);
  if (r.ok) {
    setMark(o.id, liveOnline());
    s.offer.reset();
    Logger::Log("cloud save: upload {0} taken", o.id);
  }
  if (done) done(r.ok, r.notice);
}

void CloudAccount::keepLocal(Done done) {
  State& s = state();
  if (!s.offer) {
    if (done) done(false, "没有待处理的云端存档");
    return;
  }
  if (!sessionIsBound()) {
    if (done) done(false, "账号未登录，稍后再试");
    return;
  }
  uploadIfDue(true);
  if (done) done(state().uploading, state().uploading ? "已保留本机存档，正在上传到云端" : "本机存档无法上传");
}

void CloudAccount::putOff() {
  State& s = state();
  if (!s.offer) return;
  s.putOff = true;
  Logger::Log("cloud save: the choice is put off; nothing is uploaded this run");
}

void CloudAccount::reset() { state() = State{}; }

}  // namespace qy

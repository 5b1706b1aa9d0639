#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qy::test {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes form text: plus becomes a space and %41 becomes A. An escape that is cut short or not
// hexadecimal is copied as it stands, so "%4" stays "%4"; hexValue's -1 marks the bad digit.
std::string percentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// Keeps the order and any repeated names, so tests can check exactly what was sent. Pairs are
// split before decoding, so an encoded & or = stays inside its value. Empty parts are dropped:
// "a=1&&b" gives a with "1" and b with an empty value.
std::vector<std::pair<std::string, std::string>> decodeFields(const std::string& encoded) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = 0;
  while (start < encoded.size()) {
    size_t end = encoded.find('&', start);
    if (end == std::string::npos) end = encoded.size();
    std::string_view part(encoded.data() + start, end - start);
    if (!part.empty()) {
      const size_t eq = part.find('=');
      if (eq == std::string_view::npos) {
        out.emplace_back(percentDecode(part), "");
      } else {
        out.emplace_back(percentDecode(part.substr(0, eq)), percentDecode(part.substr(eq + 1)));
      }
    }
    start = end + 1;
  }
  return out;
}

// Returns the first match when a name is repeated. The marker text lets a test tell an absent
// field from one sent empty.
std::string RecordedRequest::field(const std::string& key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return v;
  return "<missing>";
}

std::vector<std::string> RecordedRequest::fieldNames() const {
  std::vector<std::string> names;
  for (const auto& f : fields) names.push_back(f.first);
  return names;
}

struct LoopbackServer::Impl {
  httplib::Server server;
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  auto& svr = impl_->server;
  // One request per connection: a worker never sits on an idle kept-alive connection, so a
  // stop is not held up waiting for one to time out.
  svr.set_keep_alive_max_count(1);
  // Limits how long a silent client can occupy a worker, and so how long a stop may have to wait
  // for it.
  svr.set_read_timeout(std::chrono::seconds(2));
  auto entry = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    // The query is cut from the raw target, so it is recorded still encoded.
    const size_t q = req.target.find('?');
    if (q != std::string::npos) r.query = req.target.substr(q + 1);
    r.body = req.body;
    r.contentType = req.get_header_value("Content-Type");
    // Fields come from one place only: a POST's query is kept in query but does not appear among
    // its fields.
    r.fields = decodeFields(r.method == "GET" ? r.query : r.body);
    Reply reply;
    serve(r, reply);
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
  };
  svr.Get(".*", entry);
  svr.Post(".*", entry);
  // Binding happens here rather than on the thread, so the port is known, and a failure can throw,
  // before the constructor returns. The thread then runs the accept loop, which blocks until
  // stop().
  port_ = svr.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
  // A stop() before the serving loop has begun would not reach it; wait for it to begin.
  for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() { stop(); }

std::string LoopbackServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
std::string LoopbackServer::url(const std::string& path) const { return baseUrl() + path; }

// The handler is copied under the lock and called after it is released. A handler made by hang()
// locks mutex_ itself, so calling it with the lock held would deadlock. The request is recorded
// before it is answered, so a client that has its reply will find it in requests().
void LoopbackServer::serve(const RecordedRequest& request, Reply& reply) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    auto it = handlers_.find(request.path);
    if (it != handlers_.end()) handler = it->second;
  }
  changed_.notify_all();
  if (handler) {
    handler(request, reply);
  } else {
    reply.body = request.method + " " + request.target + "\n" + request.body;
  }
}

void LoopbackServer::reply(const std::string& path, int status, std::string body) {
  handle(path, [status, body = std::move(body)](const RecordedRequest&, Reply& r) {
    r.status = status;
    r.body = body;
  });
}

// Holds the request open until stop() sets stopping_; waiting releases the mutex, so other
// requests go on. The 503 then lets the worker finish, which stop() needs for its join.
void LoopbackServer::hang(const std::string& path) {
  handle(path, [this](const RecordedRequest&, Reply& r) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_; });
    r.status = 503;
  });
}

void LoopbackServer::handle(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  // Callers give the path without its leading slash, but requests arrive with one: "a/b" is stored
  // as "/a/b". Setting a path again replaces its handler.
  handlers_["/" + path] = std::move(handler);
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t LoopbackServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

// True as soon as n requests are recorded, counting those from before the call; false if the limit
// passes first. The count is checked again at each wake-up, since a stop also signals changed_.
bool LoopbackServer::waitForRequests(size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return requests_.size() >= n; });
}

void LoopbackServer::stop() {
  {
    std::lock_guard lock(mutex_);
    // Lets the destructor follow an explicit stop(): once the thread is joined there is nothing
    // left to do.
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
  }
  // Hung handlers must wake before the join, because the serving thread ends only after its
  // workers have finished.
  changed_.notify_all();
  impl_->server.stop();
  if (thread_.joinable()) thread_.join();
}

// Binds a port but never listens on it, so the system refuses connections, and holding the socket
// keeps other programs from taking the port meanwhile.
RefusingPort::RefusingPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  // Port 0 asks the system to choose; getsockname then writes the chosen port into addr, in
  // network byte order.
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("refusing port: cannot bind 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
}

RefusingPort::~RefusingPort() {
  if (fd_ >= 0) ::close(fd_);
}

std::string RefusingPort::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace qy::test

// The panel's service client over the SDK's factory, its initialisation and its page addresses.
#include "panel/wq_service_client_win.h"

#include <cstring>

namespace panel {
namespace {

// Keeps one SDK client together with the player's identity, and turns page types into addresses
// with them. Init must succeed first, because it stores the identity that GetUrl sends along with
// each request. A repeated Init releases the previous client before making another, so even a
// failed one ends the use of the old identity.
constexpr size_t kUrlArea = 1024;
constexpr uint32_t kUrlAreaOffered = 512;

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

CWQServiceClient::~CWQServiceClient() { ReleaseClient(); }

void CWQServiceClient::ReleaseClient() {
  if (client_) sdk_.release(client_);
  client_ = nullptr;
}

bool CWQServiceClient::Init(int gameType, int area, int userType, const char* user, const char* role,
                            NotifyCallback cb) {
  initialised_ = false;
  ReleaseClient();
  client_ = sdk_.create();
  if (!client_) return false;
  if (client_->initZRWQSDK(gameType, userType, OrEmpty(user), cb) < 0) return false;
  game_type_ = gameType;
  area_ = area;
  user_type_ = userType;
  user_ = OrEmpty(user);
  role_ = OrEmpty(role);
  initialised_ = true;
  return true;
}

bool CWQServiceClient::GetUrl(int urlType, int server, std::string* address) {
  if (!initialised_ || !client_) return false;
  char area[kUrlArea] = {};
  uint32_t length = kUrlAreaOffered;
  if (client_->GetUrl(urlType, game_type_, area_, server, user_type_, user_.c_str(), role_.c_str(), area,
                      length) == 0) {
    return false;
  }
  // Ends the text inside the buffer whatever the SDK wrote, so the assignment below cannot read
  // past it.
  area[kUrlArea - 1] = '\0';
  *address = area;
  return true;
}

}  // namespace panel

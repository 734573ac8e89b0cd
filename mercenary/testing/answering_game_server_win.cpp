// The answering fake game server's thread.
#include "mercenary/testing/answering_game_server_win.h"

namespace mer_testing {

AnsweringGameServer::AnsweringGameServer(uint32_t answer_delay_ms)
    : delay_(answer_delay_ms), thread_([this] { Run(); }) {}

AnsweringGameServer::~AnsweringGameServer() { Stop(); }

void AnsweringGameServer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void AnsweringGameServer::Send(const std::string& text) {
  std::lock_guard<std::mutex> lock(mu_);
  outbox_ += text;
}

void AnsweringGameServer::SetCell(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> lock(mu_);
  answers_.SetCell(x, y);
}

std::vector<SentFrame> AnsweringGameServer::Frames() const {
  std::lock_guard<std::mutex> lock(mu_);
  return frames_;
}

size_t AnsweringGameServer::CountOf(uint16_t id) const {
  std::lock_guard<std::mutex> lock(mu_);
  size_t n = 0;
  for (const SentFrame& frame : frames_) n += frame.message.size() >= 12 && TestMsgId(frame.message) == id;
  return n;
}

void AnsweringGameServer::Run() {
  while (!stop_ && !server_.Accept(20)) {
  }
  std::vector<Due> due;
  while (!stop_) {
    std::string out;
    {
      std::lock_guard<std::mutex> lock(mu_);
      out.swap(outbox_);
    }
    const uint32_t now = GetTickCount();
    for (auto it = due.begin(); it != due.end();) {
      if (now - it->at < 0x80000000u) {
        out += it->text;
        it = due.erase(it);
      } else {
        ++it;
      }
    }
    if (!out.empty()) server_.Send(out);
    std::vector<SentFrame> more;
    server_.ReadFrames(1, 10, &more);
    std::lock_guard<std::mutex> lock(mu_);
    for (const SentFrame& frame : more) {
      frames_.push_back(frame);
      const std::string answer = answers_.Answer(frame.message);
      if (!answer.empty()) due.push_back(Due{GetTickCount() + delay_, answer});
    }
    if (server_.PeerClosed()) return;  // nothing more will come
  }
}

}  // namespace mer_testing

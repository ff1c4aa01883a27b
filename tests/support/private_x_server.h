#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <sys/types.h>

// Window tests skip without Xvfb; where ORVANE_REQUIRE_X_SERVER is set (CI), they fail instead.
#define ORVANE_SKIP_WITHOUT_X_SERVER(server)                 \
  do {                                                       \
    if (!(server).Running()) {                               \
      if (std::getenv("ORVANE_REQUIRE_X_SERVER") != nullptr) \
        GTEST_FAIL() << "no X server: " << (server).Why();   \
      GTEST_SKIP() << (server).Why();                        \
    }                                                        \
  } while (false)

namespace tes::test {

// An X server of the test's own (Xvfb on the first free display), so that window tests need no desktop and
// may kill their server. Starting waits until the server accepts connections (at most 20 s).
class PrivateXServer {
public:
  PrivateXServer(int width = 1280, int height = 800);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // False when Xvfb is not installed or did not start; Why() says which.
  bool Running() const noexcept { return pid > 0; }
  const std::string& Why() const noexcept { return why; }
  // ":N", for XOpenDisplay or the DISPLAY variable.
  const std::string& Name() const noexcept { return name; }
  // Points DISPLAY at this server, for code that connects to "the" server.
  void Export() const;
  // Ends the server now and waits until it is gone.
  void Kill();

private:
  pid_t pid = -1;
  std::string name;
  std::string why;
};

} // namespace tes::test

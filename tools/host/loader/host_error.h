#pragma once
// The one error type of the host: its message is the single line the command line prints.

#include <stdexcept>
#include <string>

namespace orvane::host {

class HostError : public std::runtime_error {
public:
  explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace orvane::host

#pragma once
// What a failed system call means to a user, in our words, with what to do about it.

#include <string>

namespace orvane::host {

// For an errno value: "the disk is full (free some space or choose another folder)".
std::string DescribeSystemError(int error);

} // namespace orvane::host

#pragma once

#include <string_view>

namespace tes {

// What the settings code needs of the plug-in's parameters: their names and current values in their own units,
// and a way to store a value. The plug-in hands its framework parameters through this; tests hand a table.
class ParameterAccess {
public:
  virtual int Count() const = 0;
  virtual std::string_view Name(int index) const = 0;
  virtual double Value(int index) const = 0;
  // Stores a value clamped to the parameter's range, atomically, telling nobody.
  virtual void Set(int index, double value) = 0;

protected:
  ParameterAccess() = default;
  ParameterAccess(const ParameterAccess&) = default;
  ParameterAccess(ParameterAccess&&) noexcept = default;
  ParameterAccess& operator=(const ParameterAccess&) = default;
  ParameterAccess& operator=(ParameterAccess&&) noexcept = default;
  ~ParameterAccess() = default;
};

// Index of the parameter of that name, or -1.
int FindParameter(const ParameterAccess& parameters, std::string_view name);

} // namespace tes

#pragma once

#include <memory>
#include <string>

// Something with a name: an object (named by its path) or a property.
class zrfBaseObj {
 public:
  explicit zrfBaseObj(std::string name) : name_(std::move(name)) {}
  virtual ~zrfBaseObj();

  // Equal bytes and equal length.
  virtual bool IsSameName(const zrfBaseObj& other) const { return name_ == other.name_; }

  // A new object of the same dynamic type with equal content.
  std::unique_ptr<zrfBaseObj> Clone() const { return std::unique_ptr<zrfBaseObj>(DoClone()); }

  const std::string& Name() const { return name_; }

 protected:
  zrfBaseObj(const zrfBaseObj&) = default;
  zrfBaseObj& operator=(const zrfBaseObj&) = default;

  // Returns a new object that the caller owns; the Clone wrappers of the
  // subclasses hand it out as a unique_ptr of their own type.
  virtual zrfBaseObj* DoClone() const = 0;

  std::string name_;
};

#pragma once

#include <QString>

#include <exception>

namespace tallyscope {

// The text form of any failure: what() of a std::exception read as UTF-8 (of the exception a
// QtConcurrent task threw, when a QFuture handed it on), and a fixed text for anything else or
// for no failure at all.
QString failureText(const std::exception_ptr& failure);

} // namespace tallyscope

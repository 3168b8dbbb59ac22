#pragma once
// Finding links in a local page without a regular expression: one pass over
// the text, so a page of any size (a 100 KB attribute included) costs only its
// length and no stack.
#include <string>
#include <string_view>

namespace vex {

/// The value of the first `href` attribute (name in any case, white space
/// allowed around "=", value in single or double quotes, not empty) of `html`;
/// "" when the page has none.
std::string firstHref(std::string_view html);

}  // namespace vex

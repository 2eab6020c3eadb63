// A forked copy of the test process, for what a test must not do to itself:
// use up its descriptors, give up root.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Runs `work` in a forked copy of this process and returns the text it
// returned; nothing when the copy could not start or did not end normally.
std::optional<std::string> TextFromChild(const std::function<std::string()>& work);

// A run's status text where nobody sees it, as in the headless runner.
#pragma once

#include "app/run_sequence.h"

#include <string>

class TSilentStatus final : public StatusSink {
public:
    void SetText(const std::string&) override {}
};

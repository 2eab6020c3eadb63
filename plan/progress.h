// How long work reports how far it has got, and learns that it should stop.
#pragma once

#include <functional>

// Called from the thread that started the work with the part done, 0 to 1;
// returns false to stop it. An empty one never stops anything.
using TProgress = std::function<bool(double done)>;

#pragma once
// The statistics file, written off the interface thread: a burst of records costs a few writes,
// and the last one holds the newest totals (latest_writer.h).

#include "app/latest_writer.h"
#include "model/stats.h"

namespace tavrin::app {

using StatsWriter = LatestWriter<StatsData>;

}  // namespace tavrin::app

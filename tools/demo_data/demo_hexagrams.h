#pragma once
// The demo folder's hexagram table \vmyjfb.cfg: the 64 hexagrams in their
// traditional order, each with its name and a line of this builder's own
// describing its two trigrams and its count of yang and yin lines.
#include "analysis/classic/hexagram_table.h"
#include "platform/data_root.h"
#include "platform/status.h"

namespace velmo::demo {

analysis::HexagramTable DemoHexagramTable();
Status WriteDemoHexagramTable(const DataRoot& root);

}  // namespace velmo::demo

#pragma once
// What a program that takes the data folder does first, once it holds the
// folder's lock and before it reads anything (the workstation's start and the
// data tool's alike): what writes ended by a kill or a power cut left is set
// right, so that both read the same folder.
//   - the temporaries of whole-file rewrites (".<name>.tmp<digits>", such as
//     a day file's of a killed append or tidy) are removed anywhere under the
//     root;
//   - a block delete cut short is finished;
//   - a day import ended before it finished is completed or undone, or, when
//     its intent cannot be trusted, left as it is (store/import_set.h).
// The import's outcome is returned for the start to tell.
#include "platform/data_root.h"
#include "store/import_set.h"

namespace velmo::store {

struct FolderTakeover {
  int temporariesRemoved = 0;
  ImportSetRecovery import;
};

FolderTakeover FinishWritesCutShort(const DataRoot& root);

}  // namespace velmo::store

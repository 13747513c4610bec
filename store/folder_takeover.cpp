/*
 * Runs the three recoveries in a fixed order, passing back the temporaries' count and the import's
 * outcome.
 */
#include "store/folder_takeover.h"

#include "platform/record_file.h"
#include "store/block_edits.h"

namespace velmo::store {

FolderTakeover FinishWritesCutShort(const DataRoot& root) {
  FolderTakeover t;
  t.temporariesRemoved = RemoveLeftoverTemporaries(root.root());
  (void)FinishBlockDelete(root);
  t.import = FinishImportSet(root);
  return t;
}

}  // namespace velmo::store

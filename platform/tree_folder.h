#pragma once

// Copies and deletions keep open the folders they check on the path below a
// pair root, so that a batch of many files below the same few folders checks
// each of them once. Open folders keep a stick from being removed or
// unmounted, and on Windows no other program can rename or remove them: they
// are let go at the end of each batch.

// Lets every open folder go; the next copy or deletion opens and checks anew.
void ReleaseTreeFolders();

// Lets them go when a batch's scope ends, also when the run ends inside it.
struct TreeFoldersOfBatch {
  TreeFoldersOfBatch() = default;
  TreeFoldersOfBatch(const TreeFoldersOfBatch&) = delete;
  TreeFoldersOfBatch& operator=(const TreeFoldersOfBatch&) = delete;
  ~TreeFoldersOfBatch() { ReleaseTreeFolders(); }
};

#pragma once
// What happens to a source file once its result has been verified.

namespace tavrin {

enum DeleteBehavior : int { Keep = 0, MoveToTrash = 1, DeleteImmediately = 2 };

}  // namespace tavrin

#pragma once
// What a toast reports, which sets its icon and colour: a failure must never look like a success.

namespace tavrin::app {

enum class ToastKind { Success, Info, Failure };

}  // namespace tavrin::app

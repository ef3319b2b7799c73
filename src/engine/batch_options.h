#pragma once
// What a batch needs of the user's choices, and nothing else: the window fills it from its
// settings, tavrin-cli from its options.

#include "model/delete_behavior.h"

namespace tavrin {

struct BatchOptions {
  int effort = 7;  // the encoder's effort, 1 to 9
  // Files worked on at once; they share the machine's memory (each job's budget) and cores.
  int jobs = 1;
  DeleteBehavior source = Keep;  // what becomes of a source once its result is proven
};

}  // namespace tavrin

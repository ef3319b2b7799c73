#include "model/settings.h"

namespace tavrin {

AppSettings DefaultSettings(int cores) {
  AppSettings s;
  const int n = cores > 0 ? cores : 1;
  s.Concurrency = n / 2 > 1 ? n / 2 : 1;
  return s;
}

}  // namespace tavrin

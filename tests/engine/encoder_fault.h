#pragma once
// An encoder that goes wrong, which the real one never does on demand: while a OneSampleOff is
// alive, every picture libjxl is handed for encoding has one sample changed first.

namespace tavrin::test {

class OneSampleOff {
 public:
  OneSampleOff();
  ~OneSampleOff();
  OneSampleOff(const OneSampleOff&) = delete;
  OneSampleOff& operator=(const OneSampleOff&) = delete;
};

}  // namespace tavrin::test

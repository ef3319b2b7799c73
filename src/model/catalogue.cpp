#include "model/catalogue.h"

namespace tavrin {

const Catalogue& MessageCatalogue() {
  static const Catalogue catalogue = [] {
    Catalogue c;
    return c;
  }();
  return catalogue;
}

}  // namespace tavrin

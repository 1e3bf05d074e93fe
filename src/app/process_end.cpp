#include "app/process_end.h"

#include <unistd.h>

#include <cstdio>

namespace app {

void EndProcessNow(int code) {
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace app

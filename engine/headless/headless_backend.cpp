#include "engine/headless/headless_backend.h"

#include "MapData.h"

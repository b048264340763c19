#include "CustomThemeMenu.h"

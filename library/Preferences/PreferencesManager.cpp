#include "PreferencesManager.h"

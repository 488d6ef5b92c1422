#include "XlsFixture.h"

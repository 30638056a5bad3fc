#pragma once

#include "Model/Source.h"

#include <QString>

// The one sentence shown when a connected, readable source read no items.
QString whyEmpty(Source source);

#pragma once

#include "store/domains.h"

struct ContentSet;

// Writes the content's domains when a store is built: the blueprint's list (from the test
// record) and each question's domain, inside the caller's transaction. Makes neither table
// when the content names no domain, so such a store is exactly what it was before domains.
Result<> writeDomains(Store& store, const ContentSet& content);

// Gives every question of `content` its stored domain and the test record its list.
Result<> attachDomains(Store& store, ContentSet& content);

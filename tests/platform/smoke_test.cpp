/*
 * Checks only that a component can be created without an owner and freed.
 */
#include <gtest/gtest.h>
#include "platform/Component.h"
TEST(Smoke, Builds) { auto* c = new TComponent(nullptr); c->Free(); }

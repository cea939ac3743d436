// The drawing classes' entry into the store's creator table: one call at start-up makes every
// tool with a class creatable (and loadable from drawing files).
#pragma once

// Registers the creator of every drawing class under its tool ids. Safe to call again.
void RegisterDrawObjectClasses();

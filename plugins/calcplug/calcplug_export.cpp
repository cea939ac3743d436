// The shared library's own translation unit: everything it holds comes from the static library
// linked whole, and calcplug.map keeps all but the four entry points local.

// Shadows the Qt Widgets configuration header in the include path of core libraries.
#error "Core libraries must not use Qt Widgets: move window code to src/ui"

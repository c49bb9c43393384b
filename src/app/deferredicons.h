// The application style of the windows: the style Qt chose for the desktop,
// unchanged, except that the two extension-button icons (the arrows a menu
// bar or tool bar shows when its entries do not fit) are read only when one
// is first painted.
//
// Every menu bar asks the style for that icon while it is being built, and
// the first image the program reads makes Qt load every image-format plugin
// it has (some twenty libraries): a good part of the start of the main
// window, for a button that only shows in a window too narrow for its menus.
// Everything else, the palette above all, comes from the chosen style.
#pragma once

namespace app {

// Installs the style above as the application style, with the style the
// application uses now as its base. Call once, after the application object
// is made and before the first window is.
void installDeferredIconStyle();

} // namespace app

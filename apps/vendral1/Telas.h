#pragma once
// Registers every screen that the point of sale has, so that the main
// window's menu items and toolbar buttons that open them become enabled.
void registraTelasPdv();
// The fiscal steps the main window runs: the grand-total and serial gate
// and the X reading.
void instalaPassosFiscaisPdv();

// A logic file that reaches a screen: the layer check must refuse it.
#include "registers/products/screens/TFrmMarcas.h"

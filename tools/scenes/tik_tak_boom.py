# Tik tak boom: the bomb passed by touch on the pixel tile board until one is left.
# The level templates of the kind.
from house import *
import kit

def templates(first):
    return []

# Colour sort: sort the balls into containers of one colour before the clock runs out.
# The level templates of the kind.
from house import *
import kit

def templates(first):
    return []

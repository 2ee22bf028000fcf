# Red light, green light with candy: the doll's field scattered with bombs.
# The level templates of the kind.
from house import *
import kit

def templates(first):
    return []

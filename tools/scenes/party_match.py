# Party match: the tile floor that drops every tile but the wanted picture.
# The level templates of the kind.
from house import *
import kit

def templates(first):
    return []

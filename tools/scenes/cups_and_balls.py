# Cups and balls: follow the cup the balls are under through the shuffle.
# The level templates of the kind.
from house import *
import kit

def templates(first):
    return []

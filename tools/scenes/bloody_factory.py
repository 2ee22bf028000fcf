# Bloody factory: hide from the huggies in the factory hall, or hunt as one.
# The level templates of the kind.
from house import *
import kit

def templates(first):
    return []

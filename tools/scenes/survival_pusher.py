# Survival pusher: a crowd fighting on a raised arena, hazards, the climb and the duel with the elite guard.
# The level templates of the kind.
from house import *
import kit

def templates(first):
    return []

// An archive needs at least one member.
